-- Staff activation: an invite code becomes a staff account's membership.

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

revoke all on function private.activate_staff_invite(text, uuid, text, text, text) from public;
grant execute on function private.activate_staff_invite(text, uuid, text, text, text)
  to service_role;
