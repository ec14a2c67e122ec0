-- Team changes and staff activation. Whoever manages the team (the owner, or a member with
-- can_manage_employees) hands out only rights they hold themselves, never the owner's role,
-- and never touches the owner's row or their own.

-- The flags of a row of company_members or company_invites that go from false to true.
create or replace function private.raised_flags(p_new jsonb, p_old jsonb)
returns text[]
language sql
immutable
as $$
  select coalesce(array_agg(f), '{}')
  from unnest(array['can_view_statistics', 'can_view_prices', 'can_manage_customers',
                    'can_manage_inventory', 'can_edit_orders', 'can_manage_internal_production',
                    'can_manage_employees']) as f
  where coalesce((p_new ->> f)::boolean, false)
    and not coalesce((p_old ->> f)::boolean, false);
$$;

-- Refuses when the caller lacks one of the flags.
create or replace function private.require_grantable(p_company uuid, p_flags text[])
returns void
language plpgsql
stable
security definer
set search_path = public
as $$
declare
  v_flag text;
begin
  foreach v_flag in array p_flags loop
    if not private.has_permission(p_company, v_flag) then
      raise exception 'Nie możesz nadać uprawnienia, którego sam nie masz.'
        using errcode = '42501', detail = 'grant_exceeds_own:' || v_flag;
    end if;
  end loop;
end;
$$;

create or replace function private.company_members_before_update()
returns trigger
language plpgsql
set search_path = public
as $$
begin
  if auth.uid() is null then
    return new;
  end if;
  if new.company_id <> old.company_id or new.user_id <> old.user_id then
    raise exception 'Nie można przenieść członka do innej firmy.' using errcode = '42501';
  end if;
  if old.role = 'owner' or new.role = 'owner' then
    raise exception 'Roli właściciela nie można zmienić.' using errcode = '42501',
      detail = 'owner_row_protected';
  end if;
  if old.user_id = auth.uid() then
    raise exception 'Nie możesz zmienić własnych uprawnień.' using errcode = '42501',
      detail = 'own_row_protected';
  end if;
  if not private.has_permission(new.company_id, 'can_manage_employees') then
    raise exception 'Brak uprawnień do zarządzania zespołem.' using errcode = '42501',
      detail = 'missing_permission:can_manage_employees';
  end if;
  perform private.require_grantable(new.company_id,
                                    private.raised_flags(to_jsonb(new), to_jsonb(old)));
  new.staff_login_code := old.staff_login_code;
  new.created_at := old.created_at;
  return new;
end;
$$;

-- An invite is valid for seven days from its creation, whatever the request says, and carries
-- only rights the inviting member holds.
create or replace function private.company_invites_before_insert()
returns trigger
language plpgsql
security definer
set search_path = public
as $$
begin
  if auth.uid() is not null then
    new.created_by := auth.uid();
    new.used_at := null;
    new.used_by := null;
    if not private.has_permission(new.company_id, 'can_manage_employees') then
      raise exception 'Brak uprawnień do zapraszania pracowników.' using errcode = '42501',
        detail = 'missing_permission:can_manage_employees';
    end if;
    perform private.require_grantable(new.company_id, private.raised_flags(to_jsonb(new), '{}'));
  end if;
  new.created_at := now();
  new.expires_at := now() + interval '7 days';
  return new;
end;
$$;

-- Activation of an invite by the staff-account function (service role): the invite must be
-- unused and unexpired; the new account becomes a member with the invite's role and rights,
-- the invite is marked used and the acceptances given at activation are recorded. Errors
-- carry the function's error code in their detail.
create or replace function private.activate_staff_invite(p_code text, p_user uuid,
                                                         p_display_name text,
                                                         p_terms_version text,
                                                         p_privacy_version text)
returns uuid
language plpgsql
security definer
set search_path = public
as $$
declare
  v_invite public.company_invites;
begin
  select * into v_invite from public.company_invites i where i.code = p_code for update;
  if not found or v_invite.used_at is not null or v_invite.expires_at <= now() then
    raise exception 'Kod jest nieprawidłowy, wykorzystany albo wygasł.'
      using errcode = 'P0001', detail = 'invite_invalid_or_expired';
  end if;
  insert into public.company_members (company_id, user_id, role, display_name, staff_login_code,
    can_view_statistics, can_view_prices, can_manage_customers, can_manage_inventory,
    can_edit_orders, can_manage_internal_production, can_manage_employees)
  values (v_invite.company_id, p_user, v_invite.role, btrim(p_display_name), v_invite.code,
          v_invite.can_view_statistics, v_invite.can_view_prices, v_invite.can_manage_customers,
          v_invite.can_manage_inventory, v_invite.can_edit_orders,
          v_invite.can_manage_internal_production, v_invite.can_manage_employees);
  update public.company_invites set used_at = now(), used_by = p_user where id = v_invite.id;
  insert into public.legal_acceptances (user_id, terms_version, privacy_version,
    accepted_terms_at, accepted_privacy_at, optional_product_updates)
  values (p_user, p_terms_version, p_privacy_version, now(), now(), false)
  on conflict (user_id) do update set terms_version = excluded.terms_version,
    privacy_version = excluded.privacy_version, accepted_terms_at = excluded.accepted_terms_at,
    accepted_privacy_at = excluded.accepted_privacy_at, updated_at = now();
  return v_invite.company_id;
end;
$$;

revoke all on function private.raised_flags(jsonb, jsonb),
  private.require_grantable(uuid, text[]),
  private.activate_staff_invite(text, uuid, text, text, text) from public;
grant execute on function private.raised_flags(jsonb, jsonb),
  private.require_grantable(uuid, text[]) to authenticated, service_role;
grant execute on function private.activate_staff_invite(text, uuid, text, text, text)
  to service_role;
