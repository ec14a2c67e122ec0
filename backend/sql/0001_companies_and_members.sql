-- Companies, their members and the permission checks every other table and procedure uses.
-- Runs on the hosted project as it is: auth.uid(), auth.users and the roles anon,
-- authenticated and service_role come with the platform.

create schema if not exists private;
revoke all on schema private from public;
grant usage on schema private to authenticated, service_role;

-- Shared trigger functions -------------------------------------------------------------

create or replace function private.touch_updated_at()
returns trigger
language plpgsql
set search_path = public
as $$
begin
  new.updated_at := now();
  return new;
end;
$$;

-- A row never moves to another company: the id of a company row is its identity.
create or replace function private.keep_company_id()
returns trigger
language plpgsql
set search_path = public
as $$
begin
  if new.company_id is distinct from old.company_id then
    raise exception 'Rekord nie może zmienić firmy.'
      using errcode = '42501', detail = 'company_change_refused';
  end if;
  return new;
end;
$$;

-- Companies -----------------------------------------------------------------------------

create table public.companies (
  id uuid primary key default gen_random_uuid(),
  owner_user_id uuid not null references auth.users (id),
  name text not null check (length(btrim(name)) between 1 and 200),
  tax_id text default '',
  address text default '',
  phone text default '',
  email text default '',
  vat_rate numeric default 23,
  powder_kg_per_m2 numeric default 0.25,
  fuel_cost_per_m2 numeric default 0,
  labor_cost_per_m2 numeric default 0,
  currency text default 'PLN',
  area_unit text default 'm²',
  weight_unit text default 'kg',
  fuel_unit text default 'm³',
  logo_path text default '',
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);

-- The owner of a new company is whoever creates it, never a value from the request.
create or replace function private.companies_before_insert()
returns trigger
language plpgsql
security definer
set search_path = public
as $$
begin
  if auth.uid() is not null then
    new.owner_user_id := auth.uid();
  elsif new.owner_user_id is null then
    raise exception 'Firma musi mieć właściciela.' using errcode = '23502';
  end if;
  new.created_at := now();
  new.updated_at := now();
  return new;
end;
$$;

create or replace function private.companies_before_update()
returns trigger
language plpgsql
set search_path = public
as $$
begin
  if new.id <> old.id then
    raise exception 'Nie można zmienić identyfikatora firmy.' using errcode = '42501';
  end if;
  -- Ownership moves only through the platform's service role.
  if auth.uid() is not null then
    new.owner_user_id := old.owner_user_id;
  end if;
  new.created_at := old.created_at;
  new.updated_at := now();
  return new;
end;
$$;

create trigger companies_before_insert before insert on public.companies
  for each row execute function private.companies_before_insert();
create trigger companies_before_update before update on public.companies
  for each row execute function private.companies_before_update();

-- Members -------------------------------------------------------------------------------

create table public.company_members (
  company_id uuid not null references public.companies (id) on delete cascade,
  user_id uuid not null references auth.users (id) on delete cascade,
  role text not null default 'worker' check (role in ('owner', 'manager', 'worker')),
  display_name text not null default '',
  staff_login_code text,
  can_view_statistics boolean not null default false,
  can_view_prices boolean not null default false,
  can_manage_customers boolean not null default true,
  can_manage_inventory boolean not null default false,
  can_edit_orders boolean not null default true,
  can_manage_internal_production boolean not null default false,
  can_manage_employees boolean not null default false,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  primary key (company_id, user_id)
);

create index company_members_user_id_idx on public.company_members (user_id);

create trigger company_members_touch before update on public.company_members
  for each row execute function private.touch_updated_at();

-- The creator of a company becomes its owner member.
create or replace function private.companies_after_insert()
returns trigger
language plpgsql
security definer
set search_path = public
as $$
begin
  insert into public.company_members (company_id, user_id, role, can_view_statistics,
    can_view_prices, can_manage_customers, can_manage_inventory, can_edit_orders,
    can_manage_internal_production, can_manage_employees)
  values (new.id, new.owner_user_id, 'owner', true, true, true, true, true, true, true)
  on conflict (company_id, user_id) do update set role = 'owner';
  return null;
end;
$$;

create trigger companies_after_insert after insert on public.companies
  for each row execute function private.companies_after_insert();

-- Permission checks ---------------------------------------------------------------------

-- True when the caller belongs to the company and holds the flag; the owner holds every
-- flag. A null flag asks for membership only.
create or replace function private.has_permission(p_company uuid, p_flag text default null)
returns boolean
language sql
stable
security definer
set search_path = public
as $$
  select coalesce((
    select m.role = 'owner' or case p_flag
      when 'can_view_statistics' then m.can_view_statistics
      when 'can_view_prices' then m.can_view_prices
      when 'can_manage_customers' then m.can_manage_customers
      when 'can_manage_inventory' then m.can_manage_inventory
      when 'can_edit_orders' then m.can_edit_orders
      when 'can_manage_internal_production' then m.can_manage_internal_production
      when 'can_manage_employees' then m.can_manage_employees
      when 'owner' then false
      else p_flag is null
    end
    from public.company_members m
    where m.company_id = p_company and m.user_id = auth.uid()
  ), false);
$$;

create or replace function private.is_member(p_company uuid)
returns boolean
language sql
stable
security definer
set search_path = public
as $$
  select exists (
    select 1 from public.company_members m
    where m.company_id = p_company and m.user_id = auth.uid());
$$;

create or replace function private.is_owner(p_company uuid)
returns boolean
language sql
stable
security definer
set search_path = public
as $$
  select exists (
    select 1 from public.company_members m
    where m.company_id = p_company and m.user_id = auth.uid() and m.role = 'owner');
$$;

-- Raises the refusal the client shows when the caller lacks the flag.
create or replace function private.require_permission(p_company uuid, p_flag text default null)
returns void
language plpgsql
stable
security definer
set search_path = public
as $$
begin
  if auth.uid() is null then
    raise exception 'Zaloguj się, aby kontynuować.' using errcode = '42501', detail = 'not_signed_in';
  end if;
  if p_company is null or not private.is_member(p_company) then
    raise exception 'Brak dostępu do tej lakierni.'
      using errcode = '42501', detail = 'not_a_member';
  end if;
  if p_flag = 'owner' and not private.is_owner(p_company) then
    raise exception 'Tę operację wykonuje właściciel lakierni.'
      using errcode = '42501', detail = 'owner_only';
  end if;
  if p_flag is not null and p_flag <> 'owner' and not private.has_permission(p_company, p_flag) then
    raise exception 'Brak uprawnień do tej operacji.'
      using errcode = '42501', detail = 'missing_permission:' || p_flag;
  end if;
end;
$$;

-- Orders of the shop's own production need both order rights.
create or replace function private.can_edit_order(p_company uuid, p_internal boolean)
returns boolean
language sql
stable
security definer
set search_path = public
as $$
  select private.has_permission(p_company, 'can_edit_orders')
    and (not coalesce(p_internal, false)
         or private.has_permission(p_company, 'can_manage_internal_production'));
$$;

create or replace function private.require_order_edit(p_company uuid, p_internal boolean)
returns void
language plpgsql
stable
security definer
set search_path = public
as $$
begin
  perform private.require_permission(p_company, 'can_edit_orders');
  if coalesce(p_internal, false)
     and not private.has_permission(p_company, 'can_manage_internal_production') then
    raise exception 'Brak uprawnień do produkcji własnej.'
      using errcode = '42501', detail = 'missing_permission:can_manage_internal_production';
  end if;
end;
$$;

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

revoke all on all functions in schema private from public;
grant execute on function private.has_permission(uuid, text), private.is_member(uuid),
  private.is_owner(uuid), private.can_edit_order(uuid, boolean), private.raised_flags(jsonb, jsonb),
  private.require_grantable(uuid, text[])
  to authenticated, service_role;

-- Guards on member changes: the owner row stays as it is, nobody becomes owner through an
-- update, a member never changes their own rights, and whoever manages the team (the owner,
-- or a member with can_manage_employees) hands out only rights they hold themselves.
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

create trigger company_members_before_update before update on public.company_members
  for each row execute function private.company_members_before_update();

-- Row-level security --------------------------------------------------------------------

alter table public.companies enable row level security;
alter table public.company_members enable row level security;

create policy companies_select on public.companies for select to authenticated
  using (owner_user_id = auth.uid() or private.is_member(id));
create policy companies_insert on public.companies for insert to authenticated
  with check (owner_user_id = auth.uid());
create policy companies_update on public.companies for update to authenticated
  using (private.is_owner(id)) with check (private.is_owner(id));

create policy company_members_select on public.company_members for select to authenticated
  using (user_id = auth.uid() or private.has_permission(company_id, 'can_manage_employees'));
create policy company_members_update on public.company_members for update to authenticated
  using (role <> 'owner' and private.has_permission(company_id, 'can_manage_employees'))
  with check (role <> 'owner' and private.has_permission(company_id, 'can_manage_employees'));
create policy company_members_delete on public.company_members for delete to authenticated
  using (role <> 'owner' and user_id <> auth.uid()
         and private.has_permission(company_id, 'can_manage_employees'));

revoke all on public.companies, public.company_members from anon, authenticated;
grant select, insert, update on public.companies to authenticated;
grant select, update, delete on public.company_members to authenticated;
grant all on public.companies, public.company_members to service_role;
